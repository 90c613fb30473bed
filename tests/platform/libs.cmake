# The two-process tests start platform_peer from the program folder.
add_executable(platform_peer ${CMAKE_CURRENT_SOURCE_DIR}/platform/peer/platform_peer.cpp)
target_link_libraries(platform_peer PRIVATE platform)
add_dependencies(test_platform platform_peer)
