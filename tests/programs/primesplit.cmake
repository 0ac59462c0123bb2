add_blackbox_test(primesplit)
add_console_test(primesplit report)
