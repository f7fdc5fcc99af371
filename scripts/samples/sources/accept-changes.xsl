<?xml version="1.0" encoding="UTF-8"?>
<!-- Accepts every tracked change and drops the comment anchors of a WordprocessingML body. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
  <xsl:template match="@*|node()">
    <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
  </xsl:template>
  <xsl:template match="w:ins"><xsl:apply-templates select="node()"/></xsl:template>
  <xsl:template match="w:del|w:commentRangeStart|w:commentRangeEnd|w:r[w:commentReference]"/>
</xsl:stylesheet>
