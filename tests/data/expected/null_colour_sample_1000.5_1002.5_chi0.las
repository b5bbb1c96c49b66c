~Version Information Section
 VERS.          2.0: CWLS log ASCII Standard -VERSION 2.0
 WRAP.          NO : One line per depth step
#
~Well Information Section
#
 STRT .M         1000.5 :
 STOP .M         1002.5 :
 STEP .M            0.5 :
 NULL .         -999.25 :
#
~Curve Information Section
#
 DEPT.M :
 VP  .M/S :
 VS  .M/S :
 RHOB.G/C3 :
 SW  .V/V :
 GR  .GAPI : one sample without gamma ray
EEI(0)                        .UNKNOWN             : 7     Name = EEI0 - Type = Extended Elastic Impedance
#
~A
 1000.5000            3200            1700            2.25             0.8              60            7200
 1001.0000            2900            1400            2.35             0.9              90            6815
 1001.5000            3300            1800             2.2             0.4         -999.25            7260
 1002.0000            3100            1550            2.31             0.7              70            7161
 1002.5000            3050            1600            2.28             0.6              65            6954
