#pragma once

#include <cstddef>

namespace zephrin::ghosttest {

/// Records the largest single allocation made through operator new while it lives, so a test
/// can show that a hostile count was refused before anything was allocated for it.
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    /// Bytes of the largest allocation seen so far.
    std::size_t Largest() const;
};

}  // namespace zephrin::ghosttest
