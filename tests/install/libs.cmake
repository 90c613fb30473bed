# The tools' tests run the built programs (from copies in a temporary program folder);
# the launcher's tests also start argv_recorder, a stand-in installer. The removal tool's
# core is tested as a library, and its programs end to end.
set(libs launcher devmgr uninstall_core install_common platform)
add_executable(argv_recorder ${CMAKE_CURRENT_SOURCE_DIR}/install/recorder/argv_recorder.cpp)
foreach(tool RVQZhom RVQZMhom RVQZD2K RVQZDU RVQZMU setup argv_recorder)
  if(TARGET ${tool})
    add_dependencies(test_install ${tool})
  endif()
endforeach()
