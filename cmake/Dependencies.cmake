# Every dependency is a Debian package; scripts/install-deps.sh installs them.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
if(ZEPHRIN_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZEPHRIN_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Bullet's headers are not warning-clean; only engine/physics may link this target.
add_library(zephrin_bullet INTERFACE)
target_link_libraries(zephrin_bullet INTERFACE PkgConfig::BULLET)
get_target_property(_bullet_inc PkgConfig::BULLET INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(zephrin_bullet SYSTEM INTERFACE ${_bullet_inc})
