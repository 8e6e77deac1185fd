-- What a clerk needs to walk an invoice from its entry to its payment on the demo: the title
-- species the entry categories give their titles, the supplier documents waiting to be imported and
-- the Multi CT-e feed of the first company.
UPDATE palun_mat.categoria_nota_entrada SET codigo_especie_titulo = 'DUP' WHERE sequencial_categoria_entrada IN (1, 2, 3, 4, 8);
UPDATE palun_mat.categoria_nota_entrada SET codigo_especie_titulo = 'BOL' WHERE sequencial_categoria_entrada = 6;

-- The NF-e and CT-e of server/demo/xml, as the fiscal authority's service delivered them: the NF-e
-- of Embalagens Paulista waits on the list's "Importação XML" tab (issued 10/12/2026), its freight
-- CT-e of Transportadora Pantanal on the "Multi CTe" tab. The supplier's codes of both materials are
-- known, and the category "Material de uso e consumo" translates the document's codes.
INSERT INTO palun_fis.mde_consultaretorno (id_mdeconsultaretorno, chave, codigo_empresa, nnf, serie, cnpj_emitente, nome_emitente,
  data_emissao, dhemi, valor_total, situacao_nfe, tipo_consulta, xml_download, nsu)
VALUES (9001, '35261220304050000170550010000014101410620263', 1, 1410, '1', '20304050000170',
  'Embalagens Paulista Indústria e Comércio Ltda', TO_DATE('10/12/2026', 'DD/MM/YYYY'), TO_DATE('10/12/2026', 'DD/MM/YYYY'), 4011.00,
  'AUTORIZADA', 'NFE', 'S', 9001);
INSERT INTO palun_fis.mde_xmlnfe (id_mde_xmlnfe, chave, codigo_empresa, arquivo_xml, data_download)
VALUES (9001, '35261220304050000170550010000014101410620263', 1, '<?xml version="1.0" encoding="UTF-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
  <NFe xmlns="http://www.portalfiscal.inf.br/nfe">
    <infNFe versao="4.00" Id="NFe35261220304050000170550010000014101410620263">
      <ide>
        <cUF>35</cUF>
        <cNF>41062026</cNF>
        <natOp>Venda de produção do estabelecimento</natOp>
        <mod>55</mod>
        <serie>1</serie>
        <nNF>1410</nNF>
        <dhEmi>2026-12-10T08:30:00-03:00</dhEmi>
        <dhSaiEnt>2026-12-10T10:00:00-03:00</dhSaiEnt>
        <tpNF>1</tpNF>
        <idDest>1</idDest>
        <cMunFG>3529005</cMunFG>
        <tpImp>1</tpImp>
        <tpEmis>1</tpEmis>
        <cDV>3</cDV>
        <tpAmb>2</tpAmb>
        <finNFe>1</finNFe>
        <indFinal>0</indFinal>
        <indPres>9</indPres>
        <procEmi>0</procEmi>
        <verProc>Demonstração Palun 1.0</verProc>
      </ide>
      <emit>
        <CNPJ>20304050000170</CNPJ>
        <xNome>Embalagens Paulista Indústria e Comércio Ltda</xNome>
        <xFant>Embalagens Paulista</xFant>
        <enderEmit>
          <xLgr>Rua das Indústrias</xLgr>
          <nro>820</nro>
          <xBairro>Distrito Industrial</xBairro>
          <cMun>3529005</cMun>
          <xMun>Marília</xMun>
          <UF>SP</UF>
          <CEP>17512000</CEP>
          <cPais>1058</cPais>
          <xPais>Brasil</xPais>
          <fone>1434330800</fone>
        </enderEmit>
        <IE>438123456119</IE>
        <CRT>3</CRT>
      </emit>
      <dest>
        <CNPJ>11222333000181</CNPJ>
        <xNome>Frigorífico Vale do Paranapanema Ltda</xNome>
        <enderDest>
          <xLgr>Rodovia Raposo Tavares, km 572</xLgr>
          <nro>S/N</nro>
          <xBairro>Distrito Industrial</xBairro>
          <cMun>3541406</cMun>
          <xMun>Presidente Prudente</xMun>
          <UF>SP</UF>
          <CEP>19067175</CEP>
          <cPais>1058</cPais>
          <xPais>Brasil</xPais>
          <fone>1832221500</fone>
        </enderDest>
        <indIEDest>1</indIEDest>
        <IE>562112937110</IE>
        <email>fiscal@frigovale.com.br</email>
      </dest>
      <det nItem="1">
        <prod>
          <cProd>EP-604020</cProd>
          <cEAN>SEM GTIN</cEAN>
          <xProd>CAIXA PAPELAO ONDULADO 60X40X20</xProd>
          <NCM>48191000</NCM>
          <CFOP>5101</CFOP>
          <uCom>UN</uCom>
          <qCom>500.0000</qCom>
          <vUnCom>3.2000000000</vUnCom>
          <vProd>1600.00</vProd>
          <cEANTrib>SEM GTIN</cEANTrib>
          <uTrib>UN</uTrib>
          <qTrib>500.0000</qTrib>
          <vUnTrib>3.2000000000</vUnTrib>
          <indTot>1</indTot>
          <xPed>OC 2026/0412</xPed>
        </prod>
        <imposto>
          <ICMS>
            <ICMS00>
              <orig>0</orig>
              <CST>00</CST>
              <modBC>3</modBC>
              <vBC>1600.00</vBC>
              <pICMS>18.00</pICMS>
              <vICMS>288.00</vICMS>
            </ICMS00>
          </ICMS>
          <IPI>
            <cEnq>999</cEnq>
            <IPITrib>
              <CST>50</CST>
              <vBC>1600.00</vBC>
              <pIPI>5.00</pIPI>
              <vIPI>80.00</vIPI>
            </IPITrib>
          </IPI>
          <PIS>
            <PISAliq>
              <CST>01</CST>
              <vBC>1600.00</vBC>
              <pPIS>1.65</pPIS>
              <vPIS>26.40</vPIS>
            </PISAliq>
          </PIS>
          <COFINS>
            <COFINSAliq>
              <CST>01</CST>
              <vBC>1600.00</vBC>
              <pCOFINS>7.60</pCOFINS>
              <vCOFINS>121.60</vCOFINS>
            </COFINSAliq>
          </COFINS>
        </imposto>
      </det>
      <det nItem="2">
        <prod>
          <cProd>EP-FV300</cProd>
          <cEAN>SEM GTIN</cEAN>
          <xProd>FILME TERMOENCOLHIVEL VACUO 300MM</xProd>
          <NCM>39206219</NCM>
          <CFOP>5101</CFOP>
          <uCom>KG</uCom>
          <qCom>120.0000</qCom>
          <vUnCom>18.5000000000</vUnCom>
          <vProd>2220.00</vProd>
          <cEANTrib>SEM GTIN</cEANTrib>
          <uTrib>KG</uTrib>
          <qTrib>120.0000</qTrib>
          <vUnTrib>18.5000000000</vUnTrib>
          <indTot>1</indTot>
          <xPed>OC 2026/0412</xPed>
        </prod>
        <imposto>
          <ICMS>
            <ICMS00>
              <orig>0</orig>
              <CST>00</CST>
              <modBC>3</modBC>
              <vBC>2220.00</vBC>
              <pICMS>18.00</pICMS>
              <vICMS>399.60</vICMS>
            </ICMS00>
          </ICMS>
          <IPI>
            <cEnq>999</cEnq>
            <IPITrib>
              <CST>50</CST>
              <vBC>2220.00</vBC>
              <pIPI>5.00</pIPI>
              <vIPI>111.00</vIPI>
            </IPITrib>
          </IPI>
          <PIS>
            <PISAliq>
              <CST>01</CST>
              <vBC>2220.00</vBC>
              <pPIS>1.65</pPIS>
              <vPIS>36.63</vPIS>
            </PISAliq>
          </PIS>
          <COFINS>
            <COFINSAliq>
              <CST>01</CST>
              <vBC>2220.00</vBC>
              <pCOFINS>7.60</pCOFINS>
              <vCOFINS>168.72</vCOFINS>
            </COFINSAliq>
          </COFINS>
        </imposto>
      </det>
      <total>
        <ICMSTot>
          <vBC>3820.00</vBC>
          <vICMS>687.60</vICMS>
          <vICMSDeson>0.00</vICMSDeson>
          <vFCP>0.00</vFCP>
          <vBCST>0.00</vBCST>
          <vST>0.00</vST>
          <vFCPST>0.00</vFCPST>
          <vFCPSTRet>0.00</vFCPSTRet>
          <vProd>3820.00</vProd>
          <vFrete>0.00</vFrete>
          <vSeg>0.00</vSeg>
          <vDesc>0.00</vDesc>
          <vII>0.00</vII>
          <vIPI>191.00</vIPI>
          <vIPIDevol>0.00</vIPIDevol>
          <vPIS>63.03</vPIS>
          <vCOFINS>290.32</vCOFINS>
          <vOutro>0.00</vOutro>
          <vNF>4011.00</vNF>
        </ICMSTot>
      </total>
      <transp>
        <modFrete>1</modFrete>
        <transporta>
          <CNPJ>07613255000179</CNPJ>
          <xNome>Transportadora Pantanal Cargas Ltda</xNome>
          <xEnder>Avenida Costa e Silva, 3100</xEnder>
          <xMun>Campo Grande</xMun>
          <UF>MS</UF>
        </transporta>
        <vol>
          <qVol>52</qVol>
          <esp>VOLUMES</esp>
          <pesoL>1370.000</pesoL>
          <pesoB>1415.000</pesoB>
        </vol>
      </transp>
      <cobr>
        <fat>
          <nFat>1410</nFat>
          <vOrig>4011.00</vOrig>
          <vDesc>0.00</vDesc>
          <vLiq>4011.00</vLiq>
        </fat>
        <dup>
          <nDup>001</nDup>
          <dVenc>2027-01-07</dVenc>
          <vDup>2005.50</vDup>
        </dup>
        <dup>
          <nDup>002</nDup>
          <dVenc>2027-02-04</dVenc>
          <vDup>2005.50</vDup>
        </dup>
      </cobr>
      <pag>
        <detPag>
          <tPag>15</tPag>
          <vPag>4011.00</vPag>
        </detPag>
      </pag>
      <infAdic>
        <infCpl>Pedido de compra OC 2026/0412. Documento de demonstração, sem valor fiscal.</infCpl>
      </infAdic>
    </infNFe>
  </NFe>
  <protNFe versao="4.00">
    <infProt>
      <tpAmb>2</tpAmb>
      <verAplic>SP_NFE_PL009_V4</verAplic>
      <chNFe>35261220304050000170550010000014101410620263</chNFe>
      <dhRecbto>2026-12-10T08:31:12-03:00</dhRecbto>
      <nProt>135260000014101</nProt>
      <digVal>ZGVtb25zdHJhY2FvUGFsdW4xNDEwPQ==</digVal>
      <cStat>100</cStat>
      <xMotivo>Autorizado o uso da NF-e</xMotivo>
    </infProt>
  </protNFe>
</nfeProc>
', TO_DATE('10/12/2026', 'DD/MM/YYYY'));

UPDATE palun_ven.parametros SET ativar_integracao_multi_cte = 1, multicte_categoria = 4, multicte_comp_categoria = 0,
  multicte_objeto_custo = 10 WHERE codigo_empresa = 1;
INSERT INTO palun_ven.item_multicte (id_item_multicte, codigo_empresa, protocolo_integracao, cte_numero, cte_serie, cte_chave_acesso,
  cte_data_emissao, cte_situacao, cte_xml, cte_finalizado)
VALUES (9001, 1, 9001, 8820, '1', '50261207613255000179570010000088201882000268', TO_DATE('10/12/2026', 'DD/MM/YYYY'), 'A', '<?xml version="1.0" encoding="UTF-8"?>
<cteProc xmlns="http://www.portalfiscal.inf.br/cte" versao="3.00">
  <CTe xmlns="http://www.portalfiscal.inf.br/cte">
    <infCte Id="CTe50261207613255000179570010000088201882000268" versao="3.00">
      <ide>
        <cUF>50</cUF>
        <cCT>88200026</cCT>
        <CFOP>6352</CFOP>
        <natOp>PRESTACAO DE SERVICO DE TRANSPORTE</natOp>
        <mod>57</mod>
        <serie>1</serie>
        <nCT>8820</nCT>
        <dhEmi>2026-12-10T09:40:00-03:00</dhEmi>
        <tpImp>1</tpImp>
        <tpEmis>1</tpEmis>
        <cDV>0</cDV>
        <tpAmb>2</tpAmb>
        <tpCTe>0</tpCTe>
        <procEmi>0</procEmi>
        <verProc>Demonstração Palun 1.0</verProc>
        <cMunEnv>5002704</cMunEnv>
        <xMunEnv>CAMPO GRANDE</xMunEnv>
        <UFEnv>MS</UFEnv>
        <modal>01</modal>
        <tpServ>0</tpServ>
        <cMunIni>3529005</cMunIni>
        <xMunIni>MARILIA</xMunIni>
        <UFIni>SP</UFIni>
        <cMunFim>3541406</cMunFim>
        <xMunFim>PRESIDENTE PRUDENTE</xMunFim>
        <UFFim>SP</UFFim>
        <retira>1</retira>
        <indIEToma>1</indIEToma>
        <toma3>
          <toma>3</toma>
        </toma3>
      </ide>
      <compl>
        <xObs>Frete da NF-e 1410 de Embalagens Paulista. Documento de demonstração, sem valor fiscal.</xObs>
      </compl>
      <emit>
        <CNPJ>07613255000179</CNPJ>
        <IE>283112233</IE>
        <xNome>Transportadora Pantanal Cargas Ltda</xNome>
        <xFant>Pantanal Cargas</xFant>
        <enderEmit>
          <xLgr>Avenida Costa e Silva</xLgr>
          <nro>3100</nro>
          <xBairro>Universitário</xBairro>
          <cMun>5002704</cMun>
          <xMun>CAMPO GRANDE</xMun>
          <CEP>79070000</CEP>
          <UF>MS</UF>
          <fone>6733215500</fone>
        </enderEmit>
      </emit>
      <rem>
        <CNPJ>20304050000170</CNPJ>
        <IE>438123456119</IE>
        <xNome>Embalagens Paulista Indústria e Comércio Ltda</xNome>
        <enderReme>
          <xLgr>Rua das Indústrias</xLgr>
          <nro>820</nro>
          <xBairro>Distrito Industrial</xBairro>
          <cMun>3529005</cMun>
          <xMun>MARILIA</xMun>
          <CEP>17512000</CEP>
          <UF>SP</UF>
          <cPais>1058</cPais>
          <xPais>Brasil</xPais>
        </enderReme>
      </rem>
      <dest>
        <CNPJ>11222333000181</CNPJ>
        <IE>562112937110</IE>
        <xNome>Frigorífico Vale do Paranapanema Ltda</xNome>
        <enderDest>
          <xLgr>Rodovia Raposo Tavares, km 572</xLgr>
          <nro>S/N</nro>
          <xBairro>Distrito Industrial</xBairro>
          <cMun>3541406</cMun>
          <xMun>PRESIDENTE PRUDENTE</xMun>
          <CEP>19067175</CEP>
          <UF>SP</UF>
          <cPais>1058</cPais>
          <xPais>Brasil</xPais>
        </enderDest>
      </dest>
      <vPrest>
        <vTPrest>385.00</vTPrest>
        <vRec>385.00</vRec>
        <Comp>
          <xNome>FRETE PESO</xNome>
          <vComp>340.00</vComp>
        </Comp>
        <Comp>
          <xNome>PEDAGIO</xNome>
          <vComp>45.00</vComp>
        </Comp>
      </vPrest>
      <imp>
        <ICMS>
          <ICMS00>
            <CST>00</CST>
            <vBC>385.00</vBC>
            <pICMS>12.00</pICMS>
            <vICMS>46.20</vICMS>
          </ICMS00>
        </ICMS>
      </imp>
      <infCTeNorm>
        <infCarga>
          <vCarga>4011.00</vCarga>
          <proPred>Embalagens</proPred>
          <infQ>
            <cUnid>01</cUnid>
            <tpMed>PESO BRUTO</tpMed>
            <qCarga>1415.0000</qCarga>
          </infQ>
        </infCarga>
        <infDoc>
          <infNFe>
            <chave>35261220304050000170550010000014101410620263</chave>
          </infNFe>
        </infDoc>
        <infModal versaoModal="3.00">
          <rodo>
            <RNTRC>45120890</RNTRC>
          </rodo>
        </infModal>
      </infCTeNorm>
    </infCte>
  </CTe>
  <protCTe versao="3.00">
    <infProt>
      <tpAmb>2</tpAmb>
      <verAplic>MS-CTe-3.00</verAplic>
      <chCTe>50261207613255000179570010000088201882000268</chCTe>
      <dhRecbto>2026-12-10T09:41:05-03:00</dhRecbto>
      <nProt>150260000088201</nProt>
      <digVal>ZGVtb25zdHJhY2FvUGFsdW44ODIwPQ==</digVal>
      <cStat>100</cStat>
      <xMotivo>Autorizado o uso do CT-e</xMotivo>
    </infProt>
  </protCTe>
</cteProc>
', 0);

INSERT INTO palun_mat.depara_natureza_operacao (sequencial_categoria_entrada, codigo_natureza_operacao_de, codigo_natureza_operacao_para)
VALUES (3, '5101', 1556);
INSERT INTO palun_mat.depara_situacao_tributaria (sequencial_categoria_entrada, codigo_st_de, codigo_st_para) VALUES (3, '000', '090');
INSERT INTO palun_mat.depara_situacao_tributaria_ipi (sequencial_categoria_entrada, codigo_situacao_ipi_de, codigo_situacao_ipi_para)
VALUES (3, '050', '003');
INSERT INTO palun_mat.depara_st_pis_cofins (sequencial_categoria_entrada, codigo_st_pis_cofins_de, codigo_st_pis_cofins_para) VALUES (3, '01', '70');
