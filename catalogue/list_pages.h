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

// Rows on `page` of a list of `count` entries, 0 for a page outside the list.
inline int List_Rows_Of_Page(int count, int page, int per_page) {
    const int pages = List_Page_Count(count, per_page);
    if (page < 0 || page >= pages) return 0;
    return List_Page_Rows(count, page, pages, per_page);
}

// The page before `page`: the last one before the first.
inline int List_Page_Prev(int page, int pages) { return page - 1 < 0 ? pages - 1 : page - 1; }

// The page after `page`: the first one after the last.
inline int List_Page_Next(int page, int pages) { return page + 1 >= pages ? 0 : page + 1; }

// A page beyond the end of a list that shrank: its last page (0 when empty).
inline int List_Page_Clamp(int page, int pages) { return page > pages - 1 ? (pages > 0 ? pages - 1 : 0) : page; }

// The page a list shows after a turn: type 1 back, 2 on (both wrapping), any
// other the page itself; a page outside the list is brought inside first.
inline int List_Page_Turn(int page, int pages, int type) {
    page = List_Page_Clamp(page < 0 ? 0 : page, pages);
    if (type == 1) return List_Page_Prev(page, pages);
    if (type == 2) return List_Page_Next(page, pages);
    return page;
}
