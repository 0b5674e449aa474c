#pragma once

#include "ComandoHierarquico.h"
#include "Layout.h"
#include "TelaPagina.h"

#include <QDateTime>

#include <array>

#include <functional>

namespace platform::relatorio {

// Where finished pages go, one at a time, in order; false stops the run.
using DestinoPaginas = std::function<bool(PaginaDesenho &&pagina)>;

// Lays a layout's sections out over a command's rows as they come, into one
// display list per page: page header at the top of each page, page footer at
// its bottom, report header and footer at the start and the end, a group
// header before and a group footer after each row of an outer level, the
// detail for each row of the deepest level. A section that does not fit the
// rest of a page starts the next one. Holds one page at a time.
class Paginador : public ConsumidorNiveis
{
public:
    // momento: the run's moment, which "%d" shows.
    Paginador(const Layout &layout, const ComandoHierarquico &comando, QDateTime momento,
        DestinoPaginas destino, std::shared_ptr<const MetricaTexto> metrica = {});

    bool inicioGrupo(int nivel, const LinhaNivel &linha) override;
    bool detalhe(int nivel, const LinhaNivel &linha) override;
    bool fimGrupo(int nivel, const LinhaNivel &linha) override;

    // Closes the last page (report footer, page footer) and hands it on;
    // without a row nothing is handed on, unless the layout prints its page
    // without rows.
    bool terminar();

    // The rows of the first level seen.
    qint64 linhasPrimeiroNivel() const { return m_linhasPrimeiro; }
    // The detail rows handed on (the records a report lists, under their
    // groups).
    qint64 linhasDetalhe() const { return m_linhasDetalhe; }
    int paginas() const { return m_numero; }

private:
    const Secao *secaoDoNivel(Secao::Tipo tipo, int nivel) const;
    bool colocar(const Secao &secao, const LinhaNivel *linha);
    void desenhar(const Secao &secao, int topo, const LinhaNivel *linha);
    void abrirPagina();
    bool fecharPagina();
    QString textoDoRotulo(const QString &texto) const;
    const LinhaNivel *linhaDoGrupo(int nivel) const;
    void contar(int nivel);

    // What a control needs on every row, worked out once per run: its
    // origin's name and style, its format, the level it reads or counts, and the
    // position of its field in the rows of the level last seen.
    struct ControlePronto
    {
        QString origem;
        // Its items' font, alignment and origin, kept by the canvas.
        const EstiloItem *estilo = nullptr;
        FormatoPreparado formato { FormatoDados() };
        int nivel = -1;
        QSharedPointer<const QHash<QString, int>> nomes;
        int indice = -1;
    };

    const Layout &m_layout;
    const ComandoHierarquico &m_comando;
    QDateTime m_momento;
    DestinoPaginas m_destino;
    TelaPagina m_tela;
    int m_esquerda = 0;
    int m_y = 0;
    int m_base = 0;
    int m_numero = 0;
    bool m_aberta = false;
    qint64 m_linhasPrimeiro = 0;
    qint64 m_linhasDetalhe = 0;
    // By section, in the layout's order.
    QList<QList<ControlePronto>> m_prontos;
    // By level: its group header, detail and group footer sections.
    QList<std::array<const Secao *, 3>> m_secoesNivel;
    // The rows counted in each open group, by level.
    QList<QList<qint64>> m_contagens;
    // The row of each open group, outermost first, for the text boxes that
    // print a field of an outer level.
    QList<std::pair<int, LinhaNivel>> m_grupos;
};

} // namespace platform::relatorio
