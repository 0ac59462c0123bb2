# The integer reader on arbitrary bytes.
add_fuzz_target(integer_reader_fuzz integer_reader_fuzz.cpp)
target_link_libraries(integer_reader_fuzz PRIVATE common)
