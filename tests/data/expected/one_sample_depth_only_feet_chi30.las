~Version Information Section
 VERS.          2.0: CWLS log ASCII Standard -VERSION 2.0
 WRAP.          NO : One line per depth step
#
~Well Information Section
#
 STRT .FT        5000.25 :
 STOP .FT        5000.25 :
 STEP .FT           0.25 :
 NULL .          -999.25 :
#
~Curve Information Section
#
 DEPT.FT : Depth
EEI(30)                       .UNKNOWN             : 2     Name = EEI30 - Type = Extended Elastic Impedance
#
~A
 5000.2500       1234.5678
