#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include <dlfcn.h>

namespace teste {

// Lays a finger on a virtual reader library the process has loaded (by its
// file name): the next capture there reads it.
inline void colocarDedo(const char *biblioteca, uint32_t dedo)
{
    void *handle = dlopen(biblioteca, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << biblioteca << " is not loaded";
    auto colocar
        = reinterpret_cast<void (*)(uint32_t)>(dlsym(handle, "BiometriaVirtual_ColocarDedo"));
    ASSERT_NE(colocar, nullptr);
    colocar(dedo);
    dlclose(handle);
}

} // namespace teste
