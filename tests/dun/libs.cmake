# The dial-up layer's tests use the registry and remote access through the platform layer,
# and the card's set-up drives the simulated card through the DAL.
set(libs dun dal sim common platform)
