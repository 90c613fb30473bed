# The GUI tests: the user interface over the document, with the shipped resource library
# (and the fixture library for pictures). They draw into a virtual display: CTest runs the
# whole program under xvfb-run (one X server for the run), and the ASan build suppresses
# the toolkit's own leaks (lsan.supp).
# The set-up tools' desktop windows (toolui_wx) are drawn here too.
set(libs ui toolui_wx document dun dal common platform)
# The views' sessions run on the simulated card through the real DAL.
list(APPEND libs sim)
add_dependencies(test_ui qorww_RC fixture_RC)
target_compile_definitions(test_ui PRIVATE QORWW_RES_FIXTURES="${CMAKE_BINARY_DIR}/res-fixtures")
set(gui_tests ON)
