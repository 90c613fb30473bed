# The DAL's tests drive the simulated card.
set(libs dal sim)
# The pty tests start rv40sim from the program folder.
if(TARGET rv40sim)
  add_dependencies(test_dal rv40sim)
endif()
