-- Electronic fiscal documents (NF-e) known to the e-document manager.
-- EMITENTE 0: issued by the installation itself; 1: by a third party.
CREATE TABLE ORVEX_NFE.NOTA_FISCAL (
  ID_NOTA_FISCAL    NUMBER(10) NOT NULL,
  CODIGO_EMPRESA    NUMBER(4),
  CHAVE_ACESSO      VARCHAR2(44),
  NUMERO            NUMBER(10),
  SERIE             VARCHAR2(5),
  EMITENTE          NUMBER(1),
  SITUACAO          VARCHAR2(1),
  FORMA_EMISSAO     NUMBER(1),
  USUARIO_CRIACAO   VARCHAR2(30),
  DATA_CRIACAO      DATE,
  CONSTRAINT PK_NOTA_FISCAL PRIMARY KEY (ID_NOTA_FISCAL)
);
