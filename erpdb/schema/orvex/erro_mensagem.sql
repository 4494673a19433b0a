-- The user wording of database errors, by Oracle error code.
CREATE TABLE ORVEX.ERRO_MENSAGEM (
  CODIGO_ERRO  VARCHAR2(9) NOT NULL,
  MENSAGEM     VARCHAR2(4000) NOT NULL,
  CONSTRAINT PK_ERRO_MENSAGEM PRIMARY KEY (CODIGO_ERRO)
);

INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-00001', 'Registro já cadastrado! Verifique os dados informados.');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-00054', 'Registro em uso por outro usuário! Aguarde alguns instantes e tente novamente.');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-00942', 'Tabela ou visão inexistente! Contacte o administrador do sistema.');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01400', 'Campo obrigatório não informado!');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01407', 'Campo obrigatório não pode ficar em branco!');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01438', 'Valor maior que a precisão permitida para o campo!');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01722', 'Número inválido!');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01830', 'Data inválida!');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01843', 'Mês inválido!');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01847', 'Dia do mês inválido!');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-02291', 'Registro relacionado não encontrado! Verifique os códigos informados.');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-02292', 'Registro não pode ser excluído, pois possui registros dependentes!');
INSERT INTO ORVEX.ERRO_MENSAGEM (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-12899', 'Valor maior que o tamanho permitido para o campo!');
