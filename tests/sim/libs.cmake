# The simulated card's tests link the card (and through it the platform layer), and run rv40sim.
set(libs sim)
if(TARGET rv40sim)
  add_dependencies(test_sim rv40sim)
endif()
