~Version Information
 VERS.   2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP.   NO  : One line per depth step
~Well Information
 STRT.M   800.0 : START DEPTH
 STEP.M   0.25 : STEP
 NULL.   -999.25 : NULL VALUE
~Curve Information
 DEPT.M    : Depth
 GR  .GAPI : Gamma ray
~A
 800.0   61.5
 800.25  64.0

 800.5   58.25
~Parameter Information
 BHT .DEGC  35.5 : Bottom hole temperature
  ~Other
 Logged after 800.75 m the tool was stuck
