# The real reader and writer on arbitrary bytes.
add_fuzz_target(real_text_fuzz real_text_fuzz.cpp)
target_link_libraries(real_text_fuzz PRIVATE common)
