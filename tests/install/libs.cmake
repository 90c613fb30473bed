set(libs uninstall_core platform)
