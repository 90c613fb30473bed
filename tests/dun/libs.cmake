# The dial-up layer's tests use the registry and remote access through the platform layer,
# and set up and dial the simulated card through the DAL.
set(libs dun dal sim common platform)
# The WLAN configuration's tests hear the tray broadcast in platform_peer.
add_dependencies(test_dun platform_peer)
