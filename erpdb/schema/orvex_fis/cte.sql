-- Transport documents (CT-e) the company issues.
CREATE TABLE ORVEX_FIS.CTE (
  ID_CTE                         NUMBER(10) NOT NULL,
  CODIGO_EMPRESA                 NUMBER(4),
  SERIE                          VARCHAR2(3),
  ESPECIE                        VARCHAR2(10),
  NUMERO_DOCUMENTO               NUMBER(10),
  CHAVE_ACESSO                   VARCHAR2(44),
  DATA_EMISSAO                   DATE,
  SITUACAO                       VARCHAR2(1),
  ID_CTE_VIAGEM                  NUMBER(10),
  VALOR_PRESTACAO_SERVICO_TOTAL  NUMBER(15,2),
  CONSTRAINT PK_CTE PRIMARY KEY (ID_CTE)
);
