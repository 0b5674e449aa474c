#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

// The objects a part keeps for the whole run, one of each type, made at
// their first use: a window's state that outlives its closing (the terminal
// register's last choices, the enrolment's readers). The run's context holds
// them without knowing their types, so that it depends on none of the parts.
class ObjetosExecucao
{
public:
    // The run's object of this type, made by its default constructor.
    template<typename T> T &Obter()
    {
        return *Compartilhado<T>([] { return std::make_shared<T>(); });
    }
    // The run's object of this type, made by the given factory at its first
    // use; later calls give the same object.
    template<typename T>
    std::shared_ptr<T> Compartilhado(const std::function<std::shared_ptr<T>()> &fabrica)
    {
        std::shared_ptr<void> &objeto = m_objetos[std::type_index(typeid(T))];
        if (!objeto)
            objeto = fabrica();
        return std::static_pointer_cast<T>(objeto);
    }
    // The run's object of this type if one was made; null otherwise.
    template<typename T> std::shared_ptr<T> Existente() const
    {
        const auto i = m_objetos.find(std::type_index(typeid(T)));
        return i == m_objetos.end() ? nullptr : std::static_pointer_cast<T>(i->second);
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_objetos;
};
