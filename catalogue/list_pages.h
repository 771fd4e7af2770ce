// Paging of a list shown a fixed number of rows at a time, the same on every
// list screen of the TV and of both touch interfaces.
#pragma once

// Pages of a list of `count` entries at `per_page` a page: none for an empty
// list or a page of no rows.
inline int List_Page_Count(int count, int per_page) {
    return count > 0 && per_page > 0 ? count / per_page + (count % per_page != 0 ? 1 : 0) : 0;
}

// Rows on `page` of a list paged into `pages`: a full page, the rest of the
// entries on the last one.
inline int List_Page_Rows(int count, int page, int pages, int per_page) {
    const int rest = count % per_page;
    return page == pages - 1 && rest != 0 ? rest : per_page;
}
