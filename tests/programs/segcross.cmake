add_blackbox_test(segcross)
