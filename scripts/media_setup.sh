# Sourced by the media makers (make_demo_media.sh, make_media_fixtures.sh) with
# their arguments OUTDIR [FFMPEG]: the output folder, a scratch folder inside it
# removed on exit, and ff, a quiet ffmpeg that overwrites.
out=$1
ffmpeg=${2:-ffmpeg}
mkdir -p "$out"
tmp=$(mktemp -d "$out/.make.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

ff() { "$ffmpeg" -nostdin -hide_banner -loglevel error -y "$@"; }
