-- What a database user may do in a company: a row permits the company, the
-- NO_ columns deny inserting, changing or deleting (1 = denied, Null = allowed).
CREATE TABLE ORVEX.USUARIO_PERMISSAO (
  USUARIO         VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  NO_INSERT       NUMBER(1),
  NO_UPDATE       NUMBER(1),
  NO_DELETE       NUMBER(1),
  CONSTRAINT PK_USUARIO_PERMISSAO PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);
