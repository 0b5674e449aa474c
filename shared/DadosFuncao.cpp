/*
 * Reads a row of Funcoes in two independent steps, the key number and then its settings, each
 * through its own LeitorColunas, whose outcome is asked once after the reads.
 */
#include "DadosFuncao.h"

#include "LeitorColunas.h"

std::optional<int> DadosFuncao::LerCodigo(const platform::database::Registros &r, QString *erro)
{
    LeitorColunas l(r, "Funcoes");
    qint32 codigo = -1;
    // The range is tested only after a successful read, so a failed one keeps its own reason
    // instead of reporting the initial -1; 9 passes, 10 does not.
    if (l.inteiro("COD_FUNCAO", codigo) && (codigo < 0 || codigo >= Quantidade))
        l.falhar(
            "COD_FUNCAO", QStringLiteral("%1 outside 0 to %2").arg(codigo).arg(Quantidade - 1));
    if (!l.ok()) {
        if (erro)
            *erro = l.erro();
        return std::nullopt;
    }
    return codigo;
}

bool DadosFuncao::Ler(const platform::database::Registros &r, QString *erro)
{
    LeitorColunas l(r, "Funcoes");
    // The order matters: the first bad column is the one erro names.
    l.sim("Habilitada", Habilitada);
    l.texto("Linha1", Linha1);
    l.texto("Linha2", Linha2);
    l.inteiro("Tempo", Tempo);
    l.sim("PermitirVisitantes", PermitirVisitantes);
    l.sim("AcionaPorta1", AcionaPorta1);
    l.sim("AcionaPorta2", AcionaPorta2);
    l.sim("ConsultaZona", ConsultaZona);
    l.sim("ConsultaAntipassback", ConsultaAntipassback);
    l.sim("ConsultaRota", ConsultaRota);
    l.sim("ConsultaNumeroEntradas", ConsultaNumeroEntradas);
    l.inteiro("LiberaCatraca", LiberaCatraca);
    l.sim("FazVerificacaoBiometrica", FazVerificacaoBiometrica);
    if (!l.ok() && erro)
        *erro = l.erro();
    return l.ok();
}
