# The DAL's tests drive the simulated card.
set(libs dal sim)
