#!/usr/bin/env python3
"""Writes the example RUBI files of this folder (fixed-width lines of 96
characters, CR LF line breaks, Windows-1252). Run it again after changing it."""

import random


def linha(objeto_custo, filial, debito, credito, historico, complemento, data, valor):
    """One posting; numeric fields are zero-padded unless given as text."""
    def campo(v, n):
        return v if isinstance(v, str) else str(v).zfill(n)
    unidades, centavos = divmod(round(valor * 100), 100) if not isinstance(valor, str) else (None, None)
    valor_txt = valor if isinstance(valor, str) else str(unidades).zfill(16) + str(centavos).zfill(2)
    s = (campo(objeto_custo, 8) + campo(filial, 8) + campo(debito, 8) + campo(credito, 8) + campo(historico, 8)
         + complemento.ljust(30)[:30] + data + valor_txt)
    assert len(s) == 96, (len(s), s)
    return s


def escrever(nome, linhas):
    with open(nome, "wb") as f:
        f.write("".join(l + "\r\n" for l in linhas).encode("cp1252"))


random.seed(11)
DATA = "30112026"
limpo = []
total_salarios = 0.0
for n in range(1, 21):
    salario = round(random.uniform(1800, 9500), 2)
    inss = round(salario * 0.09, 2)
    irrf = round(max(0.0, salario * 0.075 - 158.40), 2)
    filial = [1, 2, 3][n % 3]
    centro = 10 + n % 4
    nome = f"FOLHA 11/2026 MATR {1000 + n}"
    limpo.append(linha(centro, filial, 3101, 2101, 101, nome, DATA, salario))
    limpo.append(linha(centro, filial, 2101, 2102, 105, nome, DATA, inss))
    if irrf > 0:
        limpo.append(linha(centro, filial, 2101, 2104, 107, nome, DATA, irrf))
    total_salarios += salario
limpo.append(linha(10, 1, 3102, 2102, 105, "INSS PATRONAL 11/2026", DATA, round(total_salarios * 0.20, 2)))
limpo.append(linha(10, 1, 3103, 2103, 106, "FGTS 11/2026", DATA, round(total_salarios * 0.08, 2)))
limpo.append(linha(10, 1, 3104, 2105, 103, "PROVISAO FERIAS 11/2026", DATA, round(total_salarios / 12 * 4 / 3, 2)))
limpo.append(linha(10, 1, 3105, 2106, 104, "PROVISAO 13O SALARIO 11/2026", DATA, round(total_salarios / 12, 2)))
limpo.append(linha(11, 2, 3106, 2101, 108, "VALE-TRANSPORTE 11/2026", DATA, 1320.00))
limpo.append(linha(11, 3, 3107, 1102, 109, "VALE-REFEIÇÃO 11/2026", DATA, 4480.00))
escrever("rubi-folha-novembro-2026.txt", limpo)

ok = dict(objeto_custo=10, filial=1, debito=3101, credito=2101, historico=101, complemento="FOLHA 11/2026", data=DATA, valor=2500.00)


def com(**mudancas):
    campos = dict(ok)
    campos.update(mudancas)
    return linha(**campos)


inconsistente = [
    com(),                                              # 1  sem problema
    com(historico=999),                                 # 2  histórico não cadastrado
    com(historico="  12A456"),                          # 3  histórico não é número
    com(historico="123456  "),                          # 4  brancos à direita: não é número
    com(filial=7),                                      # 5  filial que não é da empresa 1
    com(filial="ABCDEFGH"),                             # 6  filial não é número
    com(data="31022026"),                               # 7  data inválida
    com(valor=0.0),                                     # 8  valor zero
    com(valor="00000000000012A400"),                    # 9  valor não numérico
    com(debito=9999),                                   # 10 conta débito não cadastrada
    com(objeto_custo="        "),                       # 11 objeto de custo em branco com contas existentes
    com(debito=0, credito=0),                           # 12 nenhuma conta
    com(credito="    xx  "),                            # 13 conta crédito não é número
    com(historico=998, data="31042026", valor=0.0),     # 14 três problemas numa linha
    com(filial=2, complemento="FILIAL CAMPINAS"),       # 15 sem problema (filial 2)
]
escrever("rubi-com-inconsistencias.txt", inconsistente)
print(len(limpo), "linhas limpas;", len(inconsistente), "linhas com inconsistências")
