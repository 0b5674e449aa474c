#pragma once

#include "PaginaDesenho.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>

namespace platform::relatorio {

// The pages of a run as they are laid out, in order. The first few stay in
// memory; past them every page goes to a temporary file as it comes and is
// read back when asked for, the pages read last kept in a small cache, so a
// run of any number of pages holds about the same memory. Copies share the
// same pages (a preview and its run's caller): pages are only added, by
// whoever runs the report, and never changed.
class PaginasGuardadas
{
public:
    struct Limites
    {
        // The pages kept in memory before the first goes to the file.
        int naMemoria = 16;
        // The pages read back from the file that stay in memory.
        int cache = 8;
        // The folder of the file; empty: the system's temporary folder.
        QString pasta;
    };

    // The limits of the pages made from now on, in this process (a test
    // narrows them to see pages go to the file and come back).
    static void definirLimitesPadrao(Limites limites);
    static Limites limitesPadrao();

    PaginasGuardadas();
    ~PaginasGuardadas();
    PaginasGuardadas(const PaginasGuardadas &) = default;
    PaginasGuardadas &operator=(const PaginasGuardadas &) = default;
    PaginasGuardadas(PaginasGuardadas &&) noexcept = default;
    PaginasGuardadas &operator=(PaginasGuardadas &&) noexcept = default;
    PaginasGuardadas(std::initializer_list<PaginaDesenho> paginas);

    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    // The page at i (from 0). A page read back from the file stays valid
    // until as many other pages as the cache holds have been read; a page
    // kept in memory, as long as these pages. A file that cannot be read
    // back gives an empty page of the run's paper (see falhaLeitura).
    const PaginaDesenho &at(qsizetype i) const;
    const PaginaDesenho &operator[](qsizetype i) const { return at(i); }
    const PaginaDesenho &first() const { return at(0); }
    const PaginaDesenho &last() const { return at(size() - 1); }

    // False when the page could not be written to the file (it is then
    // kept in memory, and so are the pages after it: whoever runs the
    // report stops there, see falhaEscrita).
    bool append(PaginaDesenho &&pagina);
    bool append(const PaginaDesenho &pagina) { return append(PaginaDesenho(pagina)); }
    PaginasGuardadas &operator<<(PaginaDesenho &&pagina)
    {
        (void)append(std::move(pagina));
        return *this;
    }
    PaginasGuardadas &operator<<(const PaginaDesenho &pagina)
    {
        (void)append(pagina);
        return *this;
    }

    // How many pages are in memory now (kept and cached), and how many went
    // to the file.
    int paginasNaMemoria() const;
    qsizetype paginasNoArquivo() const;
    // Why a page could not be read back from the file (it was given empty);
    // empty when every page read could.
    QString falhaLeitura() const;
    // Why the file could not be written, with the file's name (the pages
    // are in memory).
    QString falhaEscrita() const;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PaginaDesenho;
        using difference_type = std::ptrdiff_t;
        using pointer = const PaginaDesenho *;
        using reference = const PaginaDesenho &;

        const_iterator() = default;
        const_iterator(const PaginasGuardadas *paginas, qsizetype i)
            : m_paginas(paginas)
            , m_i(i)
        { }
        reference operator*() const { return m_paginas->at(m_i); }
        pointer operator->() const { return &m_paginas->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator c = *this;
            ++m_i;
            return c;
        }
        bool operator==(const const_iterator &o) const { return m_i == o.m_i; }

    private:
        const PaginasGuardadas *m_paginas = nullptr;
        qsizetype m_i = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

private:
    class Armazem;
    std::shared_ptr<Armazem> m_armazem;
};

} // namespace platform::relatorio
