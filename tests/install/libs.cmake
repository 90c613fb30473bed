# The tools' tests run the built programs (from copies in a temporary program folder).
set(libs install_common platform)
foreach(tool RVQZhom RVQZMhom)
  if(TARGET ${tool})
    add_dependencies(test_install ${tool})
  endif()
endforeach()
