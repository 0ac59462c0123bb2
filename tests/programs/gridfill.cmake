add_blackbox_test(gridfill)
