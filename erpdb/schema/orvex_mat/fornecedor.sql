-- Suppliers; SITUACAO 'A' active, 'I' inactive. The party itself is the entity.
CREATE TABLE ORVEX_MAT.FORNECEDOR (
  CODIGO_FORNECEDOR              NUMBER(10) NOT NULL,
  RAZAO_SOCIAL                   VARCHAR2(100) NOT NULL,
  CGC                            VARCHAR2(20),
  CGC_MATRIZ                     VARCHAR2(20),
  UF                             VARCHAR2(2),
  CODIGO_CIDADE                  NUMBER(10),
  SITUACAO                       VARCHAR2(1) DEFAULT 'A',
  ID_ENTIDADE                    NUMBER(10),
  FORMA_CALCULO_DIFAL            VARCHAR2(1),
  LIMINAR_EXCLUIR_ICMS_BASE_PIS  NUMBER(1),
  NATUREZA_ESTABELECIMENTO       NUMBER(1),
  CODIGO_EMPENHO                 NUMBER(10),
  CONSTRAINT PK_FORNECEDOR PRIMARY KEY (CODIGO_FORNECEDOR)
);
