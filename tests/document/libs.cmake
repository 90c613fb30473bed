# The document's tests inject DAL records and run the network info against the simulated
# card through the DAL.
set(libs document dal sim dun common platform)
