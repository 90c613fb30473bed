# The GUI tests: the user interface over the document, with the shipped resource library.
# They draw into a virtual display: CTest runs the whole program under xvfb-run (one X
# server for the run), and the ASan build suppresses the toolkit's own leaks.
set(libs ui document dun dal common platform)
add_dependencies(test_ui qorww_RC)
set(gui_tests ON)
