add_blackbox_test(trikind)
