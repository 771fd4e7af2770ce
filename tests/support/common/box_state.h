// Box-state helpers shared by the tests and the benchmarks; free of the test
// framework so that benchmark programs can link them too.
#pragma once

struct SongData;

namespace boxtest {

// A blank song record numbered n ("%08d"), with its CR LF.
SongData NumberedSong(int n);

// An empty play list of `limit` entries with both its points at `cur`, and the
// filler and random-play flags off.
void ResetPlayList(int limit, int cur);

}  // namespace boxtest
