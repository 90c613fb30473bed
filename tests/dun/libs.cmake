# The dial-up layer's tests use the registry through the platform layer, and the DAL on the simulated card.
set(libs dun dal sim common platform)
