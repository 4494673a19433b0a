#pragma once
// Registration of the ERP's packages with the embedded driver, one routine per
// package file.
namespace db::sqlite { class Registry; }

namespace erpdb::packages {

void RegisterSetNlsParameters(db::sqlite::Registry& r);   // ORVEX.SET_NLS_PARAMETERS
void RegisterPkgOrvex(db::sqlite::Registry& r);           // ORVEX.PKG_ORVEX
void RegisterPkgErro(db::sqlite::Registry& r);            // ORVEX.PKG_ERRO
void RegisterPermissaoEmpresa(db::sqlite::Registry& r);   // ORVEX.PERMISSAO_EMPRESA
void RegisterPkgInconsistenciaContabil(db::sqlite::Registry& r);  // ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL

}  // namespace erpdb::packages
