#pragma once

#include "ComandoHierarquico.h"
#include "Layout.h"
#include "TelaPagina.h"

#include <QDateTime>

#include <QThreadPool>

#include <array>
#include <deque>
#include <functional>
#include <future>
#include <memory>

namespace platform::relatorio {

// Where finished pages go, one at a time, in order; false stops the run.
using DestinoPaginas = std::function<bool(PaginaDesenho &&pagina)>;

// Lays a layout's sections out over a command's rows as they come, into one
// display list per page: page header at the top of each page, page footer at
// its bottom, report header and footer at the start and the end, a group
// header before and a group footer after each row of an outer level, the
// detail for each row of the deepest level. A section that does not fit the
// rest of a page starts the next one. Holds one page at a time.
//
// Where a section falls depends on the heights of the sections before it
// alone, so a long report only places its sections on the caller's thread
// (each with its row, and the groups and counts it prints) and draws its
// pages on other threads, several at once; the pages are handed on in their
// order, on the caller's thread, a few pages behind the rows. A report of a
// few pages is drawn as it goes, without them.
class Paginador : public ConsumidorNiveis
{
public:
    // momento: the run's moment, which "%d" shows.
    Paginador(const Layout &layout, const ComandoHierarquico &comando, QDateTime momento,
        DestinoPaginas destino, std::shared_ptr<const MetricaTexto> metrica = {});
    // Waits for pages still being drawn, which a run that stopped early
    // never hands on.
    ~Paginador() override;
    Paginador(const Paginador &) = delete;
    Paginador &operator=(const Paginador &) = delete;

    bool inicioGrupo(int nivel, const LinhaNivel &linha) override;
    bool detalhe(int nivel, const LinhaNivel &linha) override;
    bool fimGrupo(int nivel, const LinhaNivel &linha) override;

    // Closes the last page (report footer, page footer) and hands it on;
    // without a row nothing is handed on.
    bool terminar();

    // The rows of the first level seen.
    qint64 linhasPrimeiroNivel() const { return m_linhasPrimeiro; }
    int paginas() const { return m_numero; }

private:
    // What a control needs on every row, worked out once per run: its
    // origin's name, the level it reads or counts, and the position of its
    // field in the rows of the level last seen.
    struct ControlePronto
    {
        QString origem;
        int nivel = -1;
        QSharedPointer<const QHash<QString, int>> nomes;
        int indice = -1;
    };
    using Prontos = QList<QList<ControlePronto>>;
    // What a section prints besides the layout: its row, the rows of the
    // open groups, the counts of the innermost open group (none: no group
    // is open), the rows of the first level so far.
    struct EstadoSecao
    {
        const LinhaNivel *linha = nullptr;
        const QList<std::pair<int, LinhaNivel>> *grupos = nullptr;
        const QList<qint64> *contagens = nullptr;
        qint64 linhasPrimeiro = 0;
    };
    // A section placed on a page to be drawn elsewhere, with copies of what
    // it prints (a copy of a row shares its values).
    struct Colocacao
    {
        const Secao *secao = nullptr;
        int topo = 0;
        bool temLinha = false;
        LinhaNivel linha;
        QList<std::pair<int, LinhaNivel>> grupos;
        bool temContagens = false;
        QList<qint64> contagens;
        qint64 linhasPrimeiro = 0;
    };
    struct Plano
    {
        int numero = 0;
        QList<Colocacao> colocacoes;
    };

    const Secao *secaoDoNivel(Secao::Tipo tipo, int nivel) const;
    bool colocar(const Secao &secao, const LinhaNivel *linha);
    // Draws the section now, or places it on the page's plan.
    void por(const Secao &secao, int topo, const LinhaNivel *linha);
    void desenhar(TelaPagina &tela, Prontos &prontos, int numero, const Secao &secao, int topo,
        const EstadoSecao &estado) const;
    PaginaDesenho desenharPlano(const Plano &plano) const;
    void abrirPagina();
    bool fecharPagina();
    // Hands on the pages drawn elsewhere that are done (all of them: todas),
    // waiting for the first ones while too many are on their way.
    bool entregar(bool todas);
    QString textoDoRotulo(const QString &texto, int numero) const;
    static const LinhaNivel *linhaDoGrupo(
        const QList<std::pair<int, LinhaNivel>> &grupos, int nivel);
    void contar(int nivel);

    const Layout &m_layout;
    const ComandoHierarquico &m_comando;
    QDateTime m_momento;
    DestinoPaginas m_destino;
    std::shared_ptr<const MetricaTexto> m_metrica;
    TelaPagina m_tela;
    int m_esquerda = 0;
    int m_y = 0;
    int m_base = 0;
    int m_numero = 0;
    bool m_aberta = false;
    qint64 m_linhasPrimeiro = 0;
    // By section, in the layout's order.
    QList<QList<ControlePronto>> m_prontos;
    // By level: its group header, detail and group footer sections.
    QList<std::array<const Secao *, 3>> m_secoesNivel;
    // The rows counted in each open group, by level.
    QList<QList<qint64>> m_contagens;
    // The row of each open group, outermost first, for the text boxes that
    // print a field of an outer level.
    QList<std::pair<int, LinhaNivel>> m_grupos;
    // By section: whether it prints a field of an outer level, a count.
    QList<std::pair<bool, bool>> m_usos;

    // Drawing elsewhere, from the page after the first few on.
    std::unique_ptr<QThreadPool> m_desenhistas;
    std::deque<std::future<PaginaDesenho>> m_aCaminho;
    Plano m_plano;
    bool m_parou = false;
};

} // namespace platform::relatorio
