#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

namespace platform::biometria {

// The item at a 1-based index of one of the layer's lists, which own their
// objects; std::out_of_range (the list's invalid-index error) for another.
template<typename T>
T &ItemBase1(const std::vector<std::unique_ptr<T>> &lista, long long indice, const char *erro)
{
    if (indice < 1 || static_cast<unsigned long long>(indice) > lista.size())
        throw std::out_of_range(erro);
    return *lista[static_cast<std::size_t>(indice - 1)];
}

} // namespace platform::biometria
