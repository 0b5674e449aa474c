#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform::database {
class Registros;
}

// One function key of the terminals, as table Funcoes stores it; both
// programs read the keys the same way.
// A record's function key when none was pressed.
inline constexpr quint8 kSemFuncao = 255;

struct DadosFuncao
{
    bool Habilitada = false;
    bool PermitirVisitantes = false;
    QString Linha1;
    QString Linha2;
    quint8 Tempo = 0;
    bool AcionaPorta1 = false;
    bool AcionaPorta2 = false;
    bool ConsultaZona = false;
    bool ConsultaAntipassback = false;
    bool ConsultaRota = false;
    bool ConsultaNumeroEntradas = false;
    quint8 LiberaCatraca = 0;
    bool FazVerificacaoBiometrica = false;

    // Keys 0 to 9 (Funcoes.COD_FUNCAO).
    static constexpr int Quantidade = 10;

    // The key of the current row of Funcoes; none, with the reason in erro,
    // when the column is missing or Null or the number is not a key.
    static std::optional<int> LerCodigo(const platform::database::Registros &r, QString *erro);
    // The current row's columns, in the table's order. False at the first
    // one that is missing, Null or out of its range (erro names it, as
    // "Funcoes.<column>: <reason>"); the fields before it are set. Lines are
    // taken as stored, Null as empty.
    bool Ler(const platform::database::Registros &r, QString *erro);
};
