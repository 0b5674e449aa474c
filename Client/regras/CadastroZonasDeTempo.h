#pragma once

#include "CadastroPorDescricao.h"
#include "DescricaoCadastro.h"
#include "ModeloGradeFilhos.h"

#include <QTime>

#include <array>
#include <optional>

class IContextoCadastro;

// One interval of a time zone: start and end to the minute (a start later
// than the end runs across midnight), and the eight day kinds it holds on,
// Monday to Sunday, then holidays.
struct FaixaZona
{
    QTime inicio;
    QTime fim;
    std::array<bool, 8> dias {};
};

// The time-zone register without widgets: the zone's row, its intervals and
// the operators allowed to release it, each edited in a grid with an
// insertion row and written inside the zone's save. Messages go through the
// program's box.
class CadastroZonasDeTempo : public CadastroPorDescricao
{
public:
    CadastroZonasDeTempo(IContextoCadastro &contexto, CVelBarCadastro &bar);

    static DescricaoCadastro Descricao(IContextoCadastro &contexto);
    // The table columns of the eight day kinds, in the grid's order.
    static const std::array<const char *, 8> &ColunasDias();

    // A time typed in a "##:##" box: none unless it is a time of day with
    // every digit given.
    static std::optional<QTime> LerHora(const QString &texto);
    // Whether two intervals share a minute of a day kind they both hold on.
    static bool Conflita(const FaixaZona &a, const FaixaZona &b);

    // Inicio, Fim ("hh:nn"), then "X" or "" for each day kind; the times
    // themselves under HoraInicio and HoraFim. One trailing insertion row.
    ModeloGradeFilhos &Faixas() { return m_faixas; }
    FaixaZona Faixa(int linha) const;
    // COD_PESSOA (hidden) and Nome; one trailing insertion row.
    ModeloGradeFilhos &Operadores() { return m_operadores; }

    // The interval editor's OK for a row (-1 or the insertion row: a new
    // interval): 0, or the text refusing it (2227, 2228, 2229).
    qint32 ConfirmarFaixa(
        int linha, const QString &inicio, const QString &fim, const std::array<bool, 8> &dias);
    void ExcluirFaixa(int linha) { m_faixas.Remover(linha); }
    // 0, or the text refusing the operator (2226 none chosen, 2225 listed).
    qint32 IncluirOperador(std::optional<qint32> codPessoa, const QString &nome);
    void ExcluirOperador(int linha) { m_operadores.Remover(linha); }

    // IJanelaCadastro.
    void Read() override;
    void Clear() override;
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override;
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override;

private:
    [[nodiscard]] platform::database::ErroBanco carregar(qint32 codZona);
    static QVariantMap linhaFaixa(const FaixaZona &faixa);

    ModeloGradeFilhos m_faixas;
    ModeloGradeFilhos m_operadores;
};
