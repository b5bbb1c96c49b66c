~Version Information Section
 VERS.          2.0: CWLS log ASCII Standard -VERSION 2.0
 WRAP.          NO : One line per depth step
#
~Well Information Section
#
 STRT .M           1500 :
 STOP .M           1501 :
 STEP .M            0.5 :
 NULL .         -999.25 :
#
~Curve Information Section
#
DEPT.M :
GR  .GAPI :
EEI(0)                        .UNKNOWN             : 3     Name = EEI0 - Type = Extended Elastic Impedance
#
~A
 1500.0000              10             100
 1500.5000              20             400
 1501.0000              30             900
