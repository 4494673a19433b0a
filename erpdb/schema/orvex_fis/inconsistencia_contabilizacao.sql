-- What the online accounting could not post, kept while the user reviews it.
CREATE TABLE ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(4),
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(20),
  DOCUMENTO       VARCHAR2(50),
  DESCRICAO_ERRO  VARCHAR2(4000)
);
