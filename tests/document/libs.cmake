# The document's tests inject DAL records and run the network info against the simulated
# card through the DAL.
set(libs document dal sim dun common platform)
# The texts of the document come from the shipped resource library.
add_dependencies(test_document qorww_RC)
