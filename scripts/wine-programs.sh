# Sourced by the Wine scripts: where Debian keeps Wine's programs (wine64 and
# wineserver beside it), else whichever the PATH offers.
wine_program=/usr/lib/wine/wine64
[ -x "$wine_program" ] || wine_program=$(command -v wine64 || command -v wine)
wine_server=$(dirname "$wine_program")/wineserver
[ -x "$wine_server" ] || wine_server=$(command -v wineserver)
