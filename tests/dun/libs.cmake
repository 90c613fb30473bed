# The dial-up layer's tests use the registry through the platform layer.
set(libs dun common platform)
