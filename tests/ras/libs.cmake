# Remote access dials the simulated card through the platform layer.
set(libs platform sim)
