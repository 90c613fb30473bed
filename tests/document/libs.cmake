# The document's tests inject DAL records and run the network info against the simulated
# card through the DAL.
set(libs document dal sim dun common platform)
# The texts of the document come from the shipped resource library.
add_dependencies(test_document qorww_RC)
# One scenario runs on rv40sim's ptys (started from the program folder).
if(TARGET rv40sim)
  add_dependencies(test_document rv40sim)
endif()
