add_blackbox_test(trikind)
add_console_test(trikind end_of_input)
add_console_test(trikind waits_for_enter)
