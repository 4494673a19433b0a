#pragma once
// Shared database routines. Each one builds its own query on "Data_Base",
// binds every value as a parameter and frees the query before it returns;
// none starts or ends a transaction. Table, column, sequence and condition
// names pasted into a statement come from the calling code, never from what
// a user typed.
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

// On once a list form of either family was created since the library loaded.
extern bool AuditoriaAtiva;

// A new query on "Data_Base" without owner.
std::unique_ptr<TQuery> NovaConsulta(const QString& sql = {});

Variant BuscaValorTabela(const QString& tabela, const QString& coluna, const QString& colunaChave,
                         const QString& condicaoExtra, const Variant& valor);
// One parameter per column of the first row (values as text); nullptr when no row.
std::unique_ptr<TParams> BuscaRegistroTabela(const QString& tabela, const QString& colunas, const QString& colunaChave,
                                             const QString& condicaoExtra, const Variant& valor);
Variant RetornaConfiguracao(const QString& coluna);
double ProximoSequencial(const QString& nomeSequence);
TDateTime DataServidor();
QString RetornaUsuario();
int RetornaCodigoUsuario();
Variant RetornaEmpresaAtual();
QString RetornaNomeEmpresa(double codigoEmpresa);
// nullptr when there is no logo or it cannot be read; never raises.
std::unique_ptr<QImage> RetornaLogotipoEmpresa();
QString RetornaRamoAtividade(double codigoEmpresa);
QString RetornaNomeInstalacao();
int EntidadeAtiva(double idEntidade);
bool RecursoIntegracaoAtivo(const QString& nomeApi, const QString& nomeRecurso);
QString TraduzMensagemErro(const QString& mensagem);
bool VerificaPermissao(const QString& acao, const QString& nomeForm);

void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const Variant& valor);
void GravaLogAuditoria(const QString& observacao, const QString& acao, const QString& nomeForm);

// Creates, opens and returns the query in consulta; the caller frees it.
TQuery* AbreConsulta(TQuery*& consulta, const QString& sql);
void AtualizaMantendoPosicao(TDataSet* consulta);
bool RegistroAlterado(TDataSet* consulta);
void SubstituiTextoSQL(TQuery* consulta, const QString& antigo, const QString& novo);
void AtivaTrechoSQL(TQuery* consulta, const QStringList& trechos, bool ativa);
bool VerificaHomologacaoBoleto(const QString& conta, double idEspecieCobranca, double sequencialContaCorrente);
