# Sourced by the scripts that run the Windows build under wine64. Sets:
#   wine        the wine64 loader (Debian keeps it in /usr/lib/wine, outside the command path)
#   wineserver  the wine server beside it
# and defines winpath, which gives the Windows path (drive Z:) of a path of this machine.
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64)
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
winpath() { echo "Z:${1//\//\\}"; }
