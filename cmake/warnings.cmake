# Every configuration treats warnings as errors.
add_compile_options(-Wall -Wextra -Werror)

if(ZAV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzzing build instruments every library for coverage as well; only the
# fuzz targets themselves link libFuzzer's driver.
if(ZAV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
