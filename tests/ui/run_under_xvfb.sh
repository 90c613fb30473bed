#!/bin/sh
# Runs a GUI test program on a virtual display of its own: xvfb-run -a looks for a free
# display number from a random start, so that test runs starting at the same moment (the
# machine runs several builds at once) do not race for the same one.
exec xvfb-run -a -n "$(shuf -i 100-899 -n 1)" -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
