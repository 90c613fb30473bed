# The dial-up layer's tests use the registry and remote access through the platform layer,
# and set up and dial the simulated card through the DAL.
set(libs dun dal sim common platform)
